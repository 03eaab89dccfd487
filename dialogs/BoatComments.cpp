/*
 * Tests that a boat comment fits one line; empty text passes.
 */
#include "dialogs/BoatComments.h"

bool AcceptableBoatComment(const std::wstring& comment)
{
    return comment.size() <= BoatCommentMaxLength && comment.find_first_of(L"\r\n") == std::wstring::npos;
}
