// Placeholder translation unit of the library.
namespace hub::lib {
int LibraryPresent() { return 1; }
}  // namespace hub::lib
