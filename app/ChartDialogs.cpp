#include "app/ChartDialogs.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ToolDialogs.h"
#include "core/Viewport.h"
#include "dialogs/VectorChartDialog.h"

void InstallChartDialogs()
{
    Hooks.Dialogs[633] = {[] {
                              OpenVectorChartDialog(DialogOwner(), [] {
                                  MainViewport.ViewChanged = true;
                                  RedrawMainWindow();
                              });
                          },
                          [] { return VectorChartWindow != nullptr; }, CloseVectorChartDialog};
}
