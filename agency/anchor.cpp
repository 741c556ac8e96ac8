// Keeps the library target non-empty.
namespace vlt_agency_anchor {
int anchor = 0;
}
