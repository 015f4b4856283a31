#pragma once
#include <functional>
// The knitting set-up commands of the pattern editor as plain code: colour
// configuration ("颜色配置", "颜色显示", "配色保存", "重置配色", "颜色使用", "互换",
// "更改颜色号") and the knitting layers ("刷新", "图层", "预览", "拉毛"/"重色" by
// colour, "主梭色", "混合色", "后跟设置"). They ask through KnitDialogs and the
// shell's prompts, so every flow runs in tests with scripted answers; the
// window shows the dialogs and follows the signals.
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/ColorConfig.h"

#include <QObject>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class PaintShell;

class KnitDialogs {
public:
    virtual ~KnitDialogs() = default;

    using ColorsSettingRequest = ColorConfig::Request;
    // TfrmColorsSetting: the targets (ColourTargets) on OK, nullopt on Cancel.
    // The dialog runs the change rule and the duplicate question itself.
    virtual std::optional<std::vector<int>> askColorsSetting(const ColorsSettingRequest& request) = 0;
    // Tfrmcolorhh: the two colours to swap (indices from `candidates`).
    virtual std::optional<std::pair<int, int>> askColorExchange(const std::vector<int>& candidates) = 0;
    // TChangeColorIndexFrm: a palette index 0..255.
    virtual std::optional<int> askColorIndex() = 0;
    // TFrmlamao: the ticked colours of `candidates` (terry: "拉毛", else "重色").
    virtual std::optional<std::vector<int>> askMarkColours(const std::vector<int>& candidates, bool terry) = 0;

    struct MainShuttleValues {
        std::array<MainShuttleEntry, 7> Config{};
        std::array<uint8_t, 2> Params{};
    };
    // TFrmzspzcolor, preset with the stored values.
    virtual std::optional<MainShuttleValues> askMainShuttle(const MainShuttleValues& stored) = 0;
    // Tfrmhhsset, preset with the stored membership tables.
    virtual std::optional<std::array<PatternData::BlendSet, 8>> askBlendSets(
        const std::array<PatternData::BlendSet, 8>& stored, int feederCount) = 0;
    // TfrmHeelset, preset with HeelParams.
    virtual std::optional<std::array<uint8_t, 8>> askHeel(const std::array<uint8_t, 8>& stored) = 0;
};

class KnitCommands : public QObject {
    Q_OBJECT
public:
    KnitCommands(PaintShell& shell, KnitDialogs& dialogs);

    // --- colour configuration ---
    // "颜色配置": no document → the message; else finishes the tool, composes
    // a legal image, asks, applies the mapping as one undo step, shows the
    // edit layer alone and the colour usage.
    bool TBColorcountExecute();
    // The configuration a refused save or an illegal picture import opens.
    // While a document is being built (`building`) no undo step is taken.
    bool OpenColorConfiguration(bool building);
    // "颜色显示": the dialog on the canvas as shown, nothing applied.
    bool ColorDisplayExecute();
    // "配色保存" / "重置配色" / "颜色使用".
    bool SaveFeederColoursExecute();
    void ResetFeederColoursExecute();
    bool ColourUsageExecute();
    // "互换".
    bool ExchangeExecute();
    // "更改颜色号": the new index for a palette button, nullopt on Cancel.
    std::optional<int> ChangeColorIndexExecute();

    bool RawColourMode() const { return m_raw; }

    // --- knitting layers ---
    // "刷新".
    bool RefreshExecute();
    // "图层" pressed or released. False (button up) without a document.
    bool LayerViewExecute(bool down);
    bool LayerViewOn() const { return m_layerView; }
    // "预览" pressed or released. False (button up) without a document.
    bool PreviewExecute(bool down);
    bool PreviewOn() const { return m_preview; }
    // Ends a preview, putting the pattern back (before saving, undo, ...).
    void EndPreview();
    // "拉毛" (terry) / "重色" by colour.
    bool MarkByColourExecute(bool terry);
    // "主梭色", "混合色" (any time), "后跟设置" (needs a document).
    bool MainShuttleExecute();
    bool BlendExecute();
    bool HeelExecute();

signals:
    // The layer buttons, boxes and colour panels follow.
    void layersChanged();
    // Blend or main-shuttle names and buttons changed.
    void namedColoursChanged();
    void layerViewChanged(bool on);
    void previewChanged(bool on);
    // "重色" by colour shows the overlap layer button.
    void overlapButtonWanted();
    void statusText(const QString& text);

private:
    bool requireDocument();
    void finishTool();
    // A header setting changes: one undo step (an Edit) when a document is open.
    void settingEdit(const QString& name, const std::function<void(PatternDocument&)>& change);

    PaintShell& m_shell;
    KnitDialogs& m_dialogs;
    bool m_raw = false;
    bool m_layerView = false;
    bool m_preview = false;
    std::vector<PlaneRow> m_previewKept;
};
