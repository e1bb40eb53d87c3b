// Program entry: hands over to the shell's start-up.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
