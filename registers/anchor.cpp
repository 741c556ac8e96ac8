// Keeps the library target non-empty.
namespace vlt_registers_anchor {
int anchor = 0;
}
