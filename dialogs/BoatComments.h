#pragma once
#include <string>

// The boat configuration window (603): the comment of each of the four boat
// files, one line of at most 255 characters (the longest value a settings
// file holds).
inline constexpr std::size_t BoatCommentMaxLength = 255;
bool AcceptableBoatComment(const std::wstring& comment);
