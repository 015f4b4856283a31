// The dialogs the pattern editor's commands ask through (PaintDialogs,
// KnitDialogs).
#include "mainunt.h"

#include "untParaSet.h"
#include "untSetWH.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/widgets/untColorsSetting.h"
#include "sockpaint/knitting/widgets/untLayerDialogs.h"
#include "sockpaint/knitting/widgets/untjxchoose.h"

// ---------------------------------------------------------------- dialogs

std::optional<PaintDialogs::NewPattern> TMainfrm::askNewPattern(const NewPattern& preset)
{
    // Each ask method has the same shape. The dialog lives on the stack for the call, is seeded
    // from the preset, and runs modally. Any result other than Accepted, such as cancel or closing
    // the window, gives nullopt.
    TfrmSetWH dlg(m_shell->English(), this);
    dlg.setValues(preset.width, preset.height, preset.machineType);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The values are read only after acceptance, while dlg still exists.
    return NewPattern{dlg.patternWidth(), dlg.patternHeight(), dlg.machineType()};
}

std::optional<ParaSetValues> TMainfrm::askParaSet(const ParaSetValues& preset)
{
    // The prompt object goes in with the language flag, and the preset arrives whole through
    // setValues.
    TParaSet dlg(m_shell->English(), *m_ask, this);
    dlg.setValues(preset);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.values();
}

std::optional<int> TMainfrm::askMachineType(int current)
{
    Tfrmjxchoose dlg(m_shell->English(), this);
    dlg.setMachineType(current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.machineType();
}

// ---------------------------------------------------------------- knitting

std::optional<std::vector<int>> TMainfrm::askColorsSetting(const ColorsSettingRequest& request)
{
    // The dialog works on the current document. In English its captions come from the translation
    // table under the ColorsSetting section, applied before exec; in Chinese the design captions
    // stay.
    TfrmColorsSetting dlg(m_ctx->Document(), request, *m_ask, this);
    if (m_shell->English())
        ObjectTranslate::applyPaintForm(&dlg, m_translations, QStringLiteral("ColorsSetting"), true);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Targets();
}

std::optional<std::pair<int, int>> TMainfrm::askColorExchange(const std::vector<int>& candidates)
{
    Tfrmcolorhh dlg(m_ctx->Document(), candidates, this);
    // An accepted dialog still gives nullopt if either index is negative. For example, First 2 and
    // Second -1 returns nothing, so only a complete pair comes back.
    if (dlg.exec() != QDialog::Accepted || dlg.First() < 0 || dlg.Second() < 0)
        return std::nullopt;
    return std::make_pair(dlg.First(), dlg.Second());
}

std::optional<int> TMainfrm::askColorIndex()
{
    TChangeColorIndexFrm dlg(m_shell->English(), this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Value();
}

std::optional<std::vector<int>> TMainfrm::askMarkColours(const std::vector<int>& candidates, bool terry)
{
    TFrmlamao dlg(m_ctx->Document(), candidates, this);
    dlg.setWindowTitle(QStringLiteral("Option"));
    (void)terry;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Ticked();
}

std::optional<KnitDialogs::MainShuttleValues> TMainfrm::askMainShuttle(const MainShuttleValues& stored)
{
    // The stored config and params seed the dialog and come back together as one
    // MainShuttleValues.
    TFrmzspzcolor dlg(m_shell->English(), stored.Config, stored.Params, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return MainShuttleValues{dlg.Config(), dlg.Params()};
}

std::optional<std::array<PatternData::BlendSet, 8>> TMainfrm::askBlendSets(
    const std::array<PatternData::BlendSet, 8>& stored, int feederCount)
{
    // feederCount goes to the dialog with the eight stored blend sets, and acceptance returns
    // eight sets again.
    Tfrmhhsset dlg(m_shell->English(), stored, feederCount, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Sets();
}

std::optional<std::array<uint8_t, 8>> TMainfrm::askHeel(const std::array<uint8_t, 8>& stored)
{
    // Eight heel bytes go in and, on acceptance, eight come back.
    TfrmHeelset dlg(m_shell->English(), stored, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Params();
}

