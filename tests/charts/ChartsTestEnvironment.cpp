/*
 * Static initialisation hands GoogleTest a PinnedFonts environment, which it then owns.
 */
#include "support/PinnedFonts.h"

namespace {

const auto* const registered = ::testing::AddGlobalTestEnvironment(new PinnedFonts);

} // namespace
