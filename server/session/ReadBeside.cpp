#include "server/session/ReadBeside.h"

#include <exception>
#include <thread>

void readBeside(const DbAccount &account, const QString &database, const std::function<void()> &own,
                const std::vector<std::function<void(fb::Transaction &)>> &beside)
{
    std::vector<std::exception_ptr> failures(beside.size() + 1);
    std::vector<std::thread> threads;
    threads.reserve(beside.size());
    for (std::size_t job = 0; job < beside.size(); ++job) {
        threads.emplace_back([&, job] {
            try {
                fb::Attachment attachment = attachAs(account, database);
                fb::Transaction transaction(attachment, fb::Isolation::ReadCommitted, -1,
                                            fb::TransactionAccess::ReadOnly);
                beside[job](transaction);
            } catch (...) {
                failures[job + 1] = std::current_exception();
            }
        });
    }
    try {
        own();
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}
