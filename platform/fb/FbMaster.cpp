#include "platform/fb/FbMaster.h"

#include "platform/fb/FbInterfacePtr.h"
#include "platform/fb/FbStatus.h"

#include <firebird/Interface.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace fb {

namespace {

// The engine turns the UTF-8 file names it is given into the process's
// character set, while Qt writes every file name as UTF-8. Where the
// environment names no UTF-8 locale (a service started without LANG), the
// names of both must still agree, or a database with a non-ASCII name cannot
// be opened.
Firebird::IMaster *masterWithUtf8FileNames()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    return Firebird::fb_get_master_interface();
}

} // namespace

Firebird::IMaster *master()
{
    static Firebird::IMaster *const instance = masterWithUtf8FileNames();
    return instance;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *const instance = master()->getUtilInterface();
    return instance;
}

bool shutdownEngine(unsigned timeoutMs)
{
    try {
        Status status;
        InterfacePtr<Firebird::IProvider> provider(master()->getDispatcher());
        provider->shutdown(&status, timeoutMs, fb_shutrsn_app_stopped);
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace fb
