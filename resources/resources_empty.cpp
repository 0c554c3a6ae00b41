// Placeholder translation unit until generated resource data is added.
namespace orvandel::resources {
int ResourceUnitAnchor() { return 0; }
}  // namespace orvandel::resources
