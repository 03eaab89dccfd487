#pragma once
// Small edits of narrow strings.

#include <string>
#include <vector>

// Every "&" becomes "%26" (texts placed in a GRIB service request body).
std::string EscapeAmpersands(std::string text);

// Every occurrence of from replaced by to, scanning left to right and resuming
// after each replacement, so inserted text is never searched again. An empty
// from leaves the text unchanged.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
void ReplaceAllInPlace(std::string& text, const std::string& from, const std::string& to);

// Cut at every delimiter the way std::getline cuts a stream: consecutive
// delimiters give empty pieces, a delimiter at the very end gives no trailing
// empty piece, and an empty text gives no pieces.
std::vector<std::string> SplitString(const std::string& text, char delimiter);
