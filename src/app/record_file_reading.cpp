#include "app/record_file_reading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>
#include <utility>

#include "core/base/number_format.h"

namespace kest::app {

namespace {

// A read that ends sooner shows no dialog: the window just goes on.
constexpr int kProgressDelayMs = 300;
// How often the dialog's time is brought up to date.
constexpr int kProgressTickMs = 500;
// Wide enough for a long file name and its size on one line.
constexpr int kProgressWidth = 460;

QString SizeText(qint64 bytes) {
    const double megabytes = static_cast<double>(bytes) / 1e6;
    QString number = QString::number(megabytes, 'f', megabytes < 10 ? 1 : 0);
    number.replace(QLatin1Char('.'), QString::fromStdString(kest::LocaleDecimalSeparator()));
    return number + QCoreApplication::translate("kest::app::RecordFileReading", " МБ");
}

}  // namespace

QString SpecialFileProblem(const QString& path) {
    struct stat about {};
    // stat follows a link to what it names; what does not exist is left to the reader's words.
    if (path == QLatin1String("-") || ::stat(QFile::encodeName(path).constData(), &about) != 0) {
        return {};
    }
    QString what;
    if (S_ISFIFO(about.st_mode)) {
        what = QCoreApplication::translate("kest::app::RecordFileReading", "именованный канал (FIFO)");
    } else if (S_ISSOCK(about.st_mode)) {
        what = QCoreApplication::translate("kest::app::RecordFileReading", "сокет");
    } else if (S_ISCHR(about.st_mode) || S_ISBLK(about.st_mode)) {
        what = QCoreApplication::translate("kest::app::RecordFileReading", "устройство");
    } else {
        return {};
    }
    return QCoreApplication::translate("kest::app::RecordFileReading", "%1: это %2, а не файл; запись читается только из обычного файла. "
                          "Сохраните данные в файл и откройте его.")
        .arg(path, what);
}

RecordFileRead ReadRecordFileAside(QWidget* parent, const QString& path, const kest::ReadOptions& options,
                                   const RecordFileReader& reader) {
    QFuture<RecordFileRead> future = QtConcurrent::run([path, options, reader] {
        RecordFileRead read;
        try {
            read.record = reader(path, options);
        } catch (...) {
            read.error = std::current_exception();
        }
        return read;
    });
    QEventLoop loop;
    QFutureWatcher<RecordFileRead> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);

    // A moment first, the window painting but its keys and clicks held back.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(kProgressDelayMs);
    if (!future.isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    delay.stop();

    bool cancelled = false;
    if (!future.isFinished()) {
        QElapsedTimer clock;
        clock.start();
        const QString file = QFileInfo(path).fileName();
        const QString size = SizeText(QFileInfo(path).size());
        QProgressDialog progress(parent);
        progress.setObjectName(QStringLiteral("ReadingProgress"));
        progress.setWindowTitle(QCoreApplication::translate("kest::app::RecordFileReading", "Чтение файла"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setRange(0, 0);  // the reader tells no share done: a busy bar
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setCancelButtonText(QCoreApplication::translate("kest::app::RecordFileReading", "Отмена"));
        progress.setMinimumWidth(kProgressWidth);
        const auto label = [&] {
            progress.setLabelText(QCoreApplication::translate("kest::app::RecordFileReading", "Чтение файла «%1» (%2)… %3 с")
                                      .arg(file, size)
                                      .arg(clock.elapsed() / 1000));
        };
        label();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &progress, label);
        tick.start(kProgressTickMs);
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
        progress.show();
        if (!future.isFinished()) {
            loop.exec();
        }
    }
    // Left for another reason than the end (the application quitting), the read is given up too.
    if (cancelled || !future.isFinished()) {
        RecordFileRead given;
        given.cancelled = true;
        return given;
    }
    return future.takeResult();
}

}  // namespace kest::app
