// Keeps the library target non-empty.
namespace vlt_bankdir_anchor {
int anchor = 0;
}
