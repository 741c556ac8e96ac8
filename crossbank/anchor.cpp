// Keeps the library target non-empty.
namespace vlt_crossbank_anchor {
int anchor = 0;
}
