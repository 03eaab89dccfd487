#pragma once

// The note over the first time bar that a wind file chosen while a routing
// was on the map cleared that routing. It never blocks: it shows for a few
// seconds, counted from when the options dialog closes when the choice was
// made there.
void NoteRoutingClearedByWindChoice();
