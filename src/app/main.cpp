#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <ctime>

#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"

namespace {

// With KEST_HRV_STARTUP_PROBE set, the program prints the wall-clock time (ns since the epoch)
// once the window has been painted for the first time, chart, memo and grid included, and quits:
// scripts/startup-time.sh takes the difference to the moment it started the program.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(kest::app::TForm1& form) : QObject(&form) {
        watched_ = {form.Chart1, form.Memo->viewport(), form.StrGridAv->viewport()};
        for (QObject* w : watched_) {
            w->installEventFilter(this);
        }
        // The chart draws its plot into a buffer on the first turn of the event loop; a paint
        // before that shows an empty widget.
        connect(form.Chart1, &QCustomPlot::afterReplot, this, [this] { chartReplotted_ = true; });
        chart_ = form.Chart1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && (watched != chart_ || chartReplotted_)) {
            painted_.insert(watched);
            if (!reported_ && painted_.size() == watched_.size()) {
                reported_ = true;
                // Runs once this round of painting has been flushed to the screen.
                QTimer::singleShot(0, this, [] {
                    timespec now{};
                    clock_gettime(CLOCK_REALTIME, &now);
                    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
        }
        return false;
    }

private:
    QSet<QObject*> watched_;
    QSet<QObject*> painted_;
    QObject* chart_ = nullptr;
    bool chartReplotted_ = false;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Number texts follow the user's locale, as in the terminal front end.
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    // The name the desktop lists the program under (WM_CLASS), and its desktop entry.
    QApplication::setApplicationName(QStringLiteral("KEST.HRV"));
    QApplication::setApplicationVersion(QStringLiteral(KEST_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kest-hrv"));

    kest::app::TForm1 form;
    if (qEnvironmentVariableIsSet("KEST_HRV_STARTUP_PROBE")) {
        new FirstPaintProbe(form);
    }
    form.showMaximized();
    return QApplication::exec();
}
