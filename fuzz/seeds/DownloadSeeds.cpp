// Seeds of the GRIB service's replies: the accounts and replies of the
// downloads tests, and an account written by the program; the bulletins
// of the downloads tests.
#include "fuzz/seeds/Seeds.h"

#include "downloads/GribAccount.h"

namespace seeds {

void AddDownloadSeeds(Corpus& corpus)
{
    int n = 0;
    for (const std::string& text : TestFolderLiterals("downloads"))
        if (text.find("<account") != std::string::npos || text.find(".grb") != std::string::npos)
            corpus.Add("grib_account", "test_" + std::to_string(n++), text);
    n = 0;
    for (const std::string& text : TestFolderLiterals("downloads"))
        if (text.find("10001") != std::string::npos)
            corpus.Add("iac_fleet", "test_" + std::to_string(n++), text);
    GribAccount account;
    account.validity = 30;
    account.userText = "Until June";
    GribModel model;
    model.name = "Atlantic";
    model.parameters = "wind prmsl";
    model.stepCount = 9;
    model.stepText = "6 h";
    account.models = {model, model};
    corpus.Add("grib_account", "written", GribAccountText(account));
    corpus.Add("grib_account", "file_list", std::string("wind.grb2\r\npacked.grb2.bz2\n\nzipped.grb2.gz\n"));
}

}  // namespace seeds
