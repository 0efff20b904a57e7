// Gives the accounts of the test template their known passwords, so that a
// test server only copies the file.

#include "testsupport/TestPasswords.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::cerr << "usage: vt_test_template_passwords <database file>" << std::endl;
        return 1;
    }
    try {
        giveTestPasswords(args.first());
    } catch (const std::exception &e) {
        std::cerr << "vt_test_template_passwords: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
