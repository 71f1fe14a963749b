#include <QApplication>
#include <QDialog>
#include <QCommandLineParser>
#include <QEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>

#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/translations.h"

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

// With KEST_HRV_ANALYSIS_PROBE set and a FILE given, the program chooses "Analysis RR" once the
// record is shown, prints the time (ns) from the choice to the end of the next paint of the memo
// and the grid that follows it, and quits: bench/window_analysis_time.sh reports it. Dialogs on
// the way (reading notes) are answered "keep the record".
class AnalysisProbe : public QObject {
public:
    explicit AnalysisProbe(kest::app::TForm1& form) : QObject(&form), form_(form) {
        form.Memo->viewport()->installEventFilter(this);
        form.StrGridAv->viewport()->installEventFilter(this);
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
        poll_.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (started_ && event->type() == QEvent::Paint) {
            painted_.insert(watched);
            if (!reported_ && painted_.size() == 2) {
                reported_ = true;
                QTimer::singleShot(0, this, [this] {
                    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now() - start_)
                                        .count();
                    std::printf("%lld\n", static_cast<long long>(ns));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
        }
        return false;
    }

private:
    void Poll() {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->reject();
            return;
        }
        if (!started_ && form_.mmAnalysisRR->isEnabled()) {
            poll_.stop();
            started_ = true;
            start_ = std::chrono::steady_clock::now();
            form_.mmAnalysisRR->trigger();
        }
    }

    kest::app::TForm1& form_;
    QTimer poll_;
    QSet<QObject*> painted_;
    std::chrono::steady_clock::time_point start_;
    bool started_ = false;
    bool reported_ = false;
};

void NameTheProgram() {
    // The name the desktop lists the program under (WM_CLASS), and its desktop entry.
    QCoreApplication::setApplicationName(QStringLiteral("KEST.HRV"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEST_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kest-hrv"));
}

void DescribeOptions(QCommandLineParser& options) {
    options.setApplicationDescription(QStringLiteral(
        "KEST.HRV: three-factor heart rate variability analysis of an RR record, in a window.\n"
        "FILE (text or CSV, RR intervals in ms or s) is opened at start, and \"Open RR\" loads it\n"
        "again; without FILE \"Open RR\" loads the built-in record. \"Analysis RR\" analyses the\n"
        "record; further records open with Ctrl+O or by dropping a file on the window."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the RR record to open"),
                                  QStringLiteral("[FILE]"));
}

// --help and --version answer on the terminal, also where there is no display to open.
bool AsksForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Number texts follow the user's locale, as in the terminal front end.
    std::setlocale(LC_ALL, "");
    NameTheProgram();
    if (AsksForText(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        QCommandLineParser options;
        DescribeOptions(options);
        options.process(terminal);  // prints and exits
        return 0;
    }

    QApplication application(argc, argv);
    kest::app::UseLanguage(application, kest::app::StartLanguage());
    QCommandLineParser options;
    DescribeOptions(options);
    if (!options.parse(QCoreApplication::arguments()) || options.positionalArguments().size() > 1) {
        const QString problem = options.positionalArguments().size() > 1
                                    ? QStringLiteral("one FILE at most")
                                    : options.errorText();
        std::fprintf(stderr, "kest-hrv: error: %s\nRun with --help for more information.\n", qPrintable(problem));
        return 2;
    }
    const QStringList files = options.positionalArguments();

    kest::app::TForm1 form(files.isEmpty() ? QString() : files.first());
    if (qEnvironmentVariableIsSet("KEST_HRV_STARTUP_PROBE")) {
        new FirstPaintProbe(form);
    }
    if (qEnvironmentVariableIsSet("KEST_HRV_ANALYSIS_PROBE") && !files.isEmpty()) {
        new AnalysisProbe(form);
    }
    form.showMaximized();
    if (!files.isEmpty()) {
        // As "Open RR" would, once the window is up, so that its dialogs have a parent to sit on.
        QTimer::singleShot(0, &form, [&form] { form.mmOpenRRClick(); });
    }
    return QApplication::exec();
}
