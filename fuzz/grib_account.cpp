// The GRIB service's replies: the account (Config/Account.xml), read, written
// back and read again to the same models; the request's file list, whose
// names must stay bare; the whole-GRIB check over the same bytes.
#include "fuzz/FuzzSupport.h"
#include "core/FileNames.h"
#include "downloads/GribAccount.h"
#include "downloads/GribFileCheck.h"
#include "downloads/GribServiceProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GribAccount account;
    const int status = ParseGribAccountText(text, account);
    FUZZ_CHECK(status >= -1);
    if (status != -1) {
        GribAccount back;
        FUZZ_CHECK(ParseGribAccountText(GribAccountText(account), back) == status);
        FUZZ_CHECK(back.models.size() == account.models.size());
    }
    std::vector<std::string> names;
    if (ParseFileListReply(text, names))
        for (const std::string& name : names) FUZZ_CHECK(IsBareFileName(name) && name.front() != '.');
    HoldsWholeGribMessages(text);
    return 0;
}
