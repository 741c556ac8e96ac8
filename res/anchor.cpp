// Keeps the library target non-empty.
namespace vlt_res_anchor {
int anchor = 0;
}
