// The main of the sanitised build's link check of the benchmarks
// (bench/CMakeLists.txt): the program exists to be linked, and nothing runs it.
int main() { return 0; }
