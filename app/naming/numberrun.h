#pragma once
// The numbers of one run of numbered files (an AutoCapture run, an import):
// every file gets the first number whose names are all free. Asking from 0
// for every file would look up every name the run wrote again, so the run
// goes on upwards from the number found last, and passes the numbers it
// used itself without looking again; every other number is looked up as it
// comes, so names that appeared meanwhile are still passed.

#include <QString>

#include <cstdint>
#include <functional>

namespace lumvane {

class tnumberrun {
public:
    // pattern: the names of number 0 (or anything that changes when the
    // names do: today's folder, the date text, the prefix); it is asked at
    // every search, before taken. taken(n): some file of number n is there.
    // first: where the first search starts.
    tnumberrun(std::function<QString()> pattern, std::function<bool(int32_t)> taken, int32_t first = 0);

    // The first number, from the one found last on, that taken says is free;
    // from first at the first call, and from 0 whenever the pattern has
    // changed since the call before.
    int32_t Next();
    // The run wrote a file under the number Next gave last: the next search
    // starts past it.
    void Written();

private:
    std::function<QString()> pattern_;
    std::function<bool(int32_t)> taken_;
    QString current_;
    bool started_ = false;
    int32_t last_;
    bool lastWritten_ = false;
};

} // namespace lumvane
