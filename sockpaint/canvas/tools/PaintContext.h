#pragma once
// Everything one running pattern editor shares: the document, its palette
// and colour sets, the raster primitives, the image operations, the undo
// history, the tools and the editing settings of the tool panel. The shell
// creates one at start-up with MakePaintContext (ToolTable.h), which also
// installs the tools; every test builds a fresh one the same way. The context
// itself knows no tool: the tools depend on it, not the other way round.
#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class PatternDocument;
class EditInProgress;
class TPaletteManager;
class TColorManager;
class TGraphicPaint;
class TGraphOperation;
class TUndoManager;
class TToolManager;
class ToolView;
class Prompts;

// Deletes the tool registry where its type is complete (untToolClass.cpp), so
// this unit does not include the tool framework.
struct ToolManagerDeleter {
    void operator()(TToolManager* tools) const;
};
using ToolManagerPtr = std::unique_ptr<TToolManager, ToolManagerDeleter>;
// Draws the shape the current tool still holds (untToolClass.cpp, for the same reason).
void CommitPendingShape(TToolManager& tools);

// What a press on the canvas does before it reaches the current tool.
enum TCanvasMode {
    cmNone = -1,
    cmHand = 0,
    cmPick = 1,
    cmFill = 2,
    cmChangeColor = 3,
};

class PaintContext : public QObject {
    Q_OBJECT
public:
    // undoBase: the folder below which the undo snapshots live ("Undo");
    // empty keeps snapshots off until SetUndoFolder is called on Undo().
    explicit PaintContext(Prompts* prompts, const QString& undoBase = QString(), QObject* parent = nullptr);
    ~PaintContext() override;

    PatternDocument& Document() { return *m_document; }
    TPaletteManager& Palette() { return *m_palette; }
    TColorManager& Colors() { return *m_colors; }
    TGraphicPaint& Paint() { return *m_paint; }
    TGraphOperation& Operations() { return *m_operations; }
    TUndoManager& Undo() { return *m_undo; }
    // The tool registry; installed once by MakePaintContext.
    TToolManager& Tools() { return *m_tools; }
    void InstallTools(ToolManagerPtr tools);
    Prompts& Ask() { return *m_prompts; }
    void SetPrompts(Prompts* p) { m_prompts = p; }

    // The canvas view; may be null (then tools draw without refreshing).
    ToolView* View() const { return m_view; }
    void SetView(ToolView* view) { m_view = view; }

    // Binds the primitives, image operations and undo history to the
    // document's canvas bitmap again (after the document was rebuilt).
    void BindCanvas();

    bool DocumentOpen() const;

    // --- editing settings (tool panel and main window) ---
    // The interface language (the document's EnglishInterface).
    bool EnglishInterface() const;
    int DrawingColor() const { return m_drawingColor; }
    // Makes index the drawing colour: image operations get it, the shell
    // updates the swatch (drawingColorChanged).
    void SetDrawingColor(int index);
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int w);   // 1..10, also the row tool's count
    bool Filled() const { return m_filled; }
    void SetFilled(bool on);

    int CanvasMode = cmNone;
    bool ShowSelectionFrame = true;
    bool ShowLayerMarks = false;
    bool ToolSwitchLocked = false;
    int RowToolCount = 1;
    int RowDirection = 0;   // 0 rows, 1 columns
    bool SingleLayer = false;
    QColor MainColor = QColor(0, 0, 255);

    // --- region commands (the selection tool reads these) ---
    // Direction of the mirrored copy ("上", "下", "左", "右" = 0..3).
    int MirrorDirection = 3;
    // A fixed scale chosen in the scale dialog is pending.
    bool FixedScale = false;
    int FixedScalePercent = 100;
    // The scaled copy is armed: the next selection scales its content.
    bool ScaleArmed = false;
    // "透明": pastes skip transparent colours and protected destinations.
    bool TransparentCopy() const;
    void SetTransparentCopy(bool on);
    // "颜色选择": pastes write only the chosen colours.
    bool ColorChoiceOn() const;
    void SetColorChoiceOn(bool on);
    // The colours collected from the last selection (255 = excluded by a
    // click on its button of the floating colour panel).
    const std::vector<int>& ChosenColorList() const { return m_chosenColors; }
    void SetChosenColorList(const std::vector<int>& colors);
    // Toggles entry i of the list between its colour and 255 (excluded).
    void ToggleChosenColor(int i);

    // Messages in the language of the interface.
    QString Text(const char* chinese, const char* english) const;
    // Whether a command that needs a document may run: one is open and has a picture.
    bool DocumentReady() const;
    // "请先打开文件或新建花型！"; returns false when no document is ready (DocumentReady).
    bool RequireDocument();
    // An error box ("错误" / "Error") when prompts are set.
    void ShowError(const QString& text);
    // The document's edit path (an undo step called `name`, a refused change
    // taken back, contentsChanged, the modified state); the undo and redo
    // entries follow. A tool's own edit does not finish its pending shape
    // first; a command's (pendingTool true) does.
    bool Edit(const QString& name, const QRect& cells, const std::function<bool(PatternDocument&)>& change,
              bool pendingTool = false);
    // A change over several events (a stroke, a drag): the document's
    // BeginEdit, with the undo and redo entries following its start and end.
    EditInProgress BeginEdit(const QString& name);
    // An undo snapshot before a change the caller then makes itself; the step
    // counts as a change (also when snapshots are off). Editor code uses Edit
    // or BeginEdit.
    void SaveUndoState();
    // An undo snapshot before something that may leave the picture as it is
    // (a selection click): a change only when the canvas is written before
    // the next step.
    void SaveTentativeState();
    // The view's rubber band follows the image operations' preview overlay.
    void SyncPreview();
    // Cells changed in the canvas: refresh them in the view.
    void CellsChanged(const QRect& cells);
    // The document's own MarkModified (its modifiedChanged tells the windows).
    void MarkModified();

signals:
    void drawingColorChanged(int index);
    // The current tool command changed (the shell keeps its buttons in step).
    void toolCommandChanged(int command);
    // The status bar's help panel.
    void helpTextChanged(const QString& text);
    // Undo/redo availability after a press or an undo/redo.
    void undoStateChanged(bool canUndo, bool canRedo);
    // An undo or redo restored another edited layer: press its layer button.
    void layerButtonRequested(int layer);
    // Row tool: the shell shows the direction box and "单层" check box.
    void rowToolShown(bool shown);
    // The selection collected its colours: rebuild the floating colour panel.
    void chosenColorsChanged();
    // The selection ended: hide the floating colour panel.
    void colorPanelHidden();
    // The selection tool wants the direction box ("镜像") enabled or not.
    void mirrorDirectionEnabled(bool enabled);

private:
    Prompts* m_prompts;
    ToolView* m_view = nullptr;
    // Declared in dependency order, so members are destroyed in reverse: the
    // palette and colour sets outlive the document that listens to them, the
    // document outlives everything drawn on its canvas.
    std::unique_ptr<TPaletteManager> m_palette;
    std::unique_ptr<TColorManager> m_colors;
    std::unique_ptr<PatternDocument> m_document;
    std::unique_ptr<TGraphicPaint> m_paint;
    std::unique_ptr<TGraphOperation> m_operations;
    std::unique_ptr<TUndoManager> m_undo;
    ToolManagerPtr m_tools;
    std::vector<int> m_chosenColors;
    std::vector<int> m_chosenOriginal;   // the colours as collected
    int m_drawingColor = 0;
    int m_lineWidth = 1;
    bool m_filled = false;
};
