// The toolkit, started once for the whole program: the dialogs tests build
// real windows on the display (xvfb-run).
#include "support/ToolkitEnvironment.h"
