// Measures a document of 1,000 goods lines recalculated after one line
// changed: the line's amount edited, the sums of every line and the footer
// computed again. Prints the median against the target of 10 ms.

#include "documents/model/DocModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Lines = 1000;
constexpr int Runs = 21;

void fill(DocModel &model)
{
    model.addTaxFields({1});
    for (int line = 1; line <= Lines; ++line) {
        DocPos pos;
        pos.posid = -line;
        pos.matid = line;
        pos.matname = QStringLiteral("Goods item %1").arg(line);
        pos.amount = 1 + line % 17;
        pos.price = 0.35 + line * 1.07;
        pos.nds = line % 5 == 0 ? 0 : 20;
        pos.onvalue = 39.5;
        model.mdDet.append();
        DocPosTable::write(model.mdDet, pos);
        model.mdDet.fieldByName(u"Tax1")->setAsFloat(line % 3 == 0 ? 1.5 : 0);
        // Called while the line just appended is still current, so the line's sums are computed
        // from the values written above.
        model.UpdatePos();
    }
    model.Header.rate = 39.5;
}

double recalcAfterOneChange(DocModel &model, int run)
{
    QElapsedTimer timer;
    timer.start();
    // Steps 37 lines per run, so the 21 runs touch 21 different lines, from 1 in run 0 to 741 in
    // run 20 (1 + 740 % 1000).
    model.mdDet.setRecNo(1 + run * 37 % Lines);
    model.mdDet.edit();
    model.mdDet.fieldByName(u"amount")->setAsFloat(2 + run);
    model.UpdatePos();
    model.RateChanged(model.Header.rate);
    const DocTotals totals = model.GetSummAll();
    // Read before the error check, so that printing a warning stays out of the figure.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (totals.CalcError)
        std::fprintf(stderr, "unexpected unreadable lines\n");
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DocModel model;
    fill(model);
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run)
        times.push_back(recalcAfterOneChange(model, run));
    std::sort(times.begin(), times.end());
    std::printf("document of %d lines recalculated after one line changed: median %.2f ms (target under 10 ms), "
                "min %.2f ms, max %.2f ms\n",
                Lines, times[times.size() / 2], times.front(), times.back());
    return 0;
}
