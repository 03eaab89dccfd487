#pragma once
// Why a transfer failed, in the program's words and the user's language.
#include "platform/Download.h"

#include <string>

// "the server refused the connection", "the server stopped answering"...;
// empty for a transfer that succeeded or was cancelled.
std::wstring TransferFailureText(const net::DownloadResult& result);
