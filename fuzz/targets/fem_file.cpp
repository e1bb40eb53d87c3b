// FEM model files as "Open FEM File" reads them. The input edits one of the files the program
// writes at start-up, after a mesh and after a mode solve (or is the raw file, see ImageInput).
// A file not loaded leaves the records, the matrices and the mesh tables as they were; a loaded
// one restores only finite values and sizes within their range, and its views repaint (the wire
// mesh, built again, and the solid model) with every coordinate finite.
#include "fuzz/room_model_session.h"

KV_FUZZ_TARGET(fem_file) {
  return kv::fuzz::RunFemFileInput(data, size);
}
