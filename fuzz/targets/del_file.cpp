// DEL model files as "Open DEL File" reads them. The input edits one of the files the program
// writes at start-up, after a mesh and after a mode solve (or is the raw file, see ImageInput).
// A file not loaded leaves the records, the matrices and the mesh tables as they were; a loaded
// one gives a mesh of its own nodes, only finite values and sizes within their range, and its
// views (the floor mesh and the 3-D wireframe) repaint.
#include "fuzz/room_model_session.h"

KV_FUZZ_TARGET(del_file) {
  return kv::fuzz::RunDelFileInput(data, size);
}
