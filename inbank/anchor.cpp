// Keeps the library target non-empty.
namespace vlt_inbank_anchor {
int anchor = 0;
}
