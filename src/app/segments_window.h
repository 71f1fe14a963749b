#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QPlainTextEdit;

namespace kest::app {

/// The parts of a record: the selection (dragged on the chart with Shift, or typed as times),
/// its name, and the list of named segments to analyse in turn. It only shows and asks: the main
/// window does the work.
class SegmentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SegmentsWindow(QWidget* parent = nullptr);

    QLabel* Selection = nullptr;    ///< the selection's start, end, duration and intervals
    QLineEdit* Name = nullptr;      ///< the name the selection is analysed and listed under
    QLineEdit* From = nullptr;      ///< typed times, as --from and --to take them
    QLineEdit* To = nullptr;
    QPushButton* Apply = nullptr;   ///< the typed times become the selection
    QPushButton* Analyse = nullptr;  ///< "Анализ фрагмента" of the selection
    QPushButton* Add = nullptr;     ///< the selection into the list, under its name
    QListWidget* List = nullptr;
    QPushButton* AnalyseListed = nullptr;
    QPushButton* Remove = nullptr;
    QPushButton* Whole = nullptr;   ///< back to the whole record

signals:
    void ApplyRequested();
    void AnalyseRequested();
    void AddRequested();
    void AnalyseListedRequested(int row);
    void RemoveRequested(int row);
    void WholeRequested();
};

/// The orthostatic test side by side: its moment and phases, the phases' figures with their
/// changes, and the reactions to standing.
class OrthostaticWindow : public QDialog {
    Q_OBJECT
public:
    explicit OrthostaticWindow(QWidget* parent = nullptr);

    QLabel* Head = nullptr;
    QTableWidget* Table = nullptr;
    QPlainTextEdit* Reactions = nullptr;
};

}  // namespace kest::app
