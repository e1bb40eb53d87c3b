// The "FEM 3D Wire Mesh Model" window: the brick mesh in the oblique projection over the floor
// grid, its outer faces in three colours (right blue, front red, top green), every element
// edge in grey with "Enchanced Resolution", the speaker and microphone nodes, and in the
// "My Enclosure" source mode the front node of every layer and column. Drawing it builds the
// mesh first, so each repaint renumbers the model.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "room/fem/fem_mesh.h"

namespace kv {

// The frame, the mesh build, then the picture on the window's stored client size. 0 = mesh
// built and drawn; 1 = the mesh was refused (the frame and, in the quiet form, the refusal's
// text; in the message-box form the box) or the element sizes cannot scale the picture (the
// frame and "Element Size Error").
int32_t BuildFemMeshAndDrawWireModel(plat::Dc& dc,
                                     FemMeshReport report = FemMeshReport::MessageBox);

// The mesh build of the solve buttons: drawn on the wire-mesh window while it is open (its
// picture then shows the mesh solved), the bare build otherwise; refusals shown as boxes.
int32_t BuildFemMeshInWireWindow();

// The window's paint: the quiet form, so a model over a limit raises no box at every repaint.
void PaintFemWireMesh(plat::Hwnd window, plat::Dc& dc);

// The node a speaker text names: the absolute value of its integer, read whole, or -1 for a slot
// not used (first character "*"), a text that is no whole integer or a number no node can have.
int32_t FemSpeakerTextNode(const char* text, size_t fieldBytes);

}  // namespace kv
