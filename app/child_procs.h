// The window procedures of the 54 MDI child classes, in registration order.
// Each handles what its class adds and leaves the rest to the shared rules
// (child_window_rules.h). "Child_21" and "Child_22" keep their handle entry
// here and pass every message to the preferences and pen colour windows.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult EnclosureDesignWindowProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult EnclosureTimeDomainWindowProc(plat::Hwnd window, plat::Message message,
                                            plat::WParam wParam, plat::LParam lParam);
plat::LResult EnclosureOptimizerWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult DriverEditorWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult TransferFunctionWindowProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult EnclosureControlClassProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult CadEditorWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);
plat::LResult CadFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult CadTimeDomainWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult CadOptimizerWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult TiltWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
plat::LResult SystemFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                              plat::WParam wParam, plat::LParam lParam);
plat::LResult SystemTimeDomainWindowProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult SystemCadOptimizerWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult ImageMethodAnalyserWindowProc(plat::Hwnd window, plat::Message message,
                                            plat::WParam wParam, plat::LParam lParam);
plat::LResult FemSolidModelWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult SystemPreferencesEntryProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult PenColoursEntryProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);
plat::LResult DigitalFilterDesignWindowProc(plat::Hwnd window, plat::Message message,
                                            plat::WParam wParam, plat::LParam lParam);
plat::LResult DigitalEqualizerDesignWindowProc(plat::Hwnd window, plat::Message message,
                                               plat::WParam wParam, plat::LParam lParam);
plat::LResult MlsFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult MlsImpulseResponseWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult CsdFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult TsFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
plat::LResult TsImpulseResponseWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
plat::LResult FemFloorPlanWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult FemWireMeshWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult FemFrequencyResponseWindowProc(plat::Hwnd window, plat::Message message,
                                             plat::WParam wParam, plat::LParam lParam);
plat::LResult EnclosureDiffractionWindowProc(plat::Hwnd window, plat::Message message,
                                             plat::WParam wParam, plat::LParam lParam);
plat::LResult SystemPolarWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult DipolePolarWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult CsdToneBurstWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult DelaunayFloorPlanWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
plat::LResult DelaunayFloorMeshWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
plat::LResult DelaunayModesWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult ZoomWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
plat::LResult RoomCorrectionWindowProc(plat::Hwnd window, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
plat::LResult FilterPreviewWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult CrossoverPreviewWindowProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult DelaunayFrequencyResponseWindowProc(plat::Hwnd window, plat::Message message,
                                                  plat::WParam wParam, plat::LParam lParam);
plat::LResult Rt60WindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
plat::LResult DriverCharacteristicsWindowProc(plat::Hwnd window, plat::Message message,
                                              plat::WParam wParam, plat::LParam lParam);
plat::LResult FrontRotationWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult CepstrumAnalysisWindowProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult CepstrumEditorWindowProc(plat::Hwnd window, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
plat::LResult HorizontalPolarWindowProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult SpectrogramWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult WaveletSpectrogramWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult VerticalPolarWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult BalloonRotationWindowProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult CsdHorizontalWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult CsdVerticalWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult PerformanceSplWindowProc(plat::Hwnd window, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
plat::LResult PolarSplWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);

}  // namespace kv
