// Program entry: hands over to the shell's start-up; the command line is not
// read.
#include "app/startup.h"

int main(int argc, char** argv) {
  return kv::RunKelvanora(argc, argv);
}
