// The entry point of the layers' link checks (cmake/layers.cmake): they are
// linked, never run.
int main() { return 0; }
