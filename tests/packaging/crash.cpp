// A Windows program that crashes at once, for the test of wine-run: an unhandled exception (an
// illegal instruction), which Windows hands to the crash debugger named in the registry.
int main() { __builtin_trap(); }
