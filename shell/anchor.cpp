// Keeps the library target non-empty.
namespace vlt_shell_anchor {
int anchor = 0;
}
