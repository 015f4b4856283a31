/*
 * Maps each ChainText id to an English and a Chinese string, held as UTF-8 literals, and builds
 * from them the composite messages the editor shows. pairFor picks the pair with a switch, and
 * pick chooses one side and turns it into a QString; every public method goes through these two,
 * so a text changes in one place for both languages. Instance methods use the language fixed when
 * the ChainMessages was constructed, while the static text, writeFailed and yarnSlotName are
 * called without an instance. Lookups by code follow one pattern: a small static table of pairs
 * indexed by the code, with an empty string for any code outside the table.
 */
#include "ChainMessages.h"

#include <cerrno>
#include <cstring>

namespace {
// Both halves of one text, kept as raw UTF-8 literals so the tables can be static. They become a
// QString only when one half is picked.
struct Pair {
    const char* english;
    const char* chinese;
};

// Each ChainText value has its own case. Texts holding %1 or %2 are templates that the caller
// fills with QString::arg, so both languages must keep the same placeholder numbers even when
// their sentences order them differently.
Pair pairFor(ChainText id)
{
    switch (id) {
    case ChainText::Caption: return {"Information", "提示"};
    case ChainText::Title: return {"Rariv technology Chain Setting --", "vu科技链条文件--"};
    case ChainText::ValidateNo: return {"NO.", "第"};
    case ChainText::ValidateBadAction: return {" step Action is invalid,Please check!", "步动作数据非法,请检查!"};
    case ChainText::ValidateBadSizeSpeed: return {" step Size or Speed is invalid,Please check!", "步尺寸或速度为0,请检查"};
    case ChainText::OverwriteQuestion: return {" is already exists,do you want to repalced?", " 已存在,是否替换?"};
    case ChainText::Saved: return {"Chain setting file has been saved successfully ！", "链条配置文件已保存成功！"};
    case ChainText::SavedAs: return {"Chain setting file has been saved as successfully ！", "链条配置文件已另存成功！"};
    case ChainText::ActionExported: return {"Action saved successfully!", "动作文件导出成功"};
    case ChainText::NeedlesQuestion:
        return {"Total needles is changed,the yarn and main to be changed with it?",
                "总针数已经改变，纱嘴和主嘴针数也要随着改变吗？"};
    case ChainText::DirectionForward: return {"Forward", "正向"};
    case ChainText::DirectionReverse: return {"Reverse", "反向"};
    case ChainText::TooManySteps:
        return {"A chain program holds at most 200 steps; no step was added.",
                "链条程序最多200步，未添加步骤。"};
    case ChainText::BadCopyRange:
        return {"The steps to copy must lie within the program.", "要复制的步骤必须在程序范围之内。"};
    case ChainText::NotChainFile: return {"%1 is not a readable chain file: %2", "%1 不是可读取的链条文件：%2"};
    case ChainText::ReadFailed: return {"Cannot read %1: %2", "无法读取 %1：%2"};
    case ChainText::WriteFailed: return {"Cannot write %1: %2", "无法写入 %1：%2"};
    case ChainText::FileTooShort: return {"the file ends too early", "文件不完整"};
    case ChainText::FileTooLong: return {"the file is far too large", "文件过大"};
    case ChainText::BadStepCount: return {"the step count %1 is above 200", "步骤数 %1 超过200"};
    case ChainText::BadTotalNeedles: return {"the total needles %1 is above 1000", "总针数 %1 超过1000"};
    case ChainText::NotCatName: return {"only .Cat files can be imported", "只能导入 .Cat 文件"};
    case ChainText::NotActionFile: return {"%1 is not an action module file: %2", "%1 不是动作文件：%2"};
    case ChainText::NotValveNamesFile:
        return {"%1 does not hold the names of 80 valves: %2", "%1 不包含80个气阀名称：%2"};
    case ChainText::BadAngle: return {"The angle \"%2\" of valve %1 is not a number.", "气阀 %1 的角度“%2”不是数字。"};
    case ChainText::BadActionNumber: return {"The action number must be 1 ... 40.", "动作号必须为1至40。"};
    case ChainText::BadValveInFile: return {"it names valve %1, above 80", "气阀号 %1 超过80"};
    case ChainText::ActExport: return {"Act Export:", "动作模块导出:"};
    case ChainText::ActImport: return {"Act Import:", "动作模块导入到:"};
    // The open filters come in the order 1 ... 4 that formatForFilter turns into a ChainFormat by
    // position. Inserting or reordering an entry here changes which format a chosen file is
    // decoded as.
    case ChainText::ChainFileFilterOpen:
        return {"CAT7 File (*.Ca7);;7F-CAT File (*.Cat);;6F-CAT File (*.Cat);;CAT File (*.Cat)",
                "CAT7 File (*.Ca7);;7F-CAT File (*.Cat);;6F-CAT File (*.Cat);;CAT File (*.Cat)"};
    case ChainText::ChainFileFilterSave:
        return {"CAT7 File(*.Ca7);;7F-CAT(*.Cat)", "CAT7 File(*.Ca7);;7F-CAT(*.Cat)"};
    case ChainText::ActionFileFilter: return {"DZF file(*.Dzf)", "DZF文件(*.Dzf)"};
    case ChainText::CfgFileFilter: return {"CFG File (*.cfg)", "CFG File (*.cfg)"};
    case ChainText::ParametersSetting: return {"Parameters Setting", "参数设置"};
    case ChainText::AirNameModification: return {"Air Name Modification", "气阀参数修改"};
    case ChainText::BadValveNumber:
        return {"Air NO. is 0 or illegal, please input again.", "气阀号为0或非法，请重新输入"};
    case ChainText::ActionFull: return {"The action already holds 27 valves.", "该动作已有27个气阀，不能再插入。"};
    case ChainText::NoValveChosen: return {"Please choose to the air valve first", "请先选择要删除的气阀"};
    case ChainText::ExitSaveQuestion:
        return {"Chain setting file has been modified, need to save before quit?",
                "链条配置文件已被修改，退出前需要保存吗？"};
    case ChainText::ValveTipPrefix: return {"Air NO.", "气阀号"};
    case ChainText::NeedleBeyondTotal:
        return {"Needles is not valid,more than the total needles.", "针数无效，超出总针数."};
    case ChainText::EmptyCopyRange:
        return {"The copy range is empty, please input again.", "复制范围为空，请重新输入。"};
    case ChainText::NeedlesLostWarning:
        // The English sentence uses %1 before %2, but the Chinese one names %2 (the new total)
        // first. QString::arg fills placeholders by number, not by position, so both orders come
        // out right.
        return {"A needle-selection set holds 256 needles. With %2 total needles, %1 selected needles would land "
                "past needle 256 and be lost. Change the total needles anyway?",
                "选针资料每组只能保存256针。总针数改为%2后，有%1个已选的针超出第256针，将会丢失。仍要修改总针数吗？"};
    case ChainText::ChangedOnDiskSave:
        return {"%1 was changed on disk (by another window or program) since it was opened or saved here.\n"
                "Yes: replace it with this program. No: save this program under another name. Cancel: do not save.",
                "%1 在本窗口打开或保存之后已被其他窗口或程序修改。\n"
                "是：用本程序替换它；否：以其他文件名另存本程序；取消：不保存。"};
    case ChainText::ChangedOnDiskNotice:
        return {"%1 was changed on disk by another window or program. This window keeps its own program, "
                "marked as changed; saving it asks before the file is replaced.",
                "%1 已被其他窗口或程序修改。本窗口保留自己的程序并标记为已修改；保存时会先询问是否替换该文件。"};
    case ChainText::FileEndsEarly:
        // The Chinese text places %3 (the declared steps) before %2 (the steps read). This works
        // only because arg fills placeholders by number.
        return {"%1 ends early: only %2 of its %3 steps were read; the missing steps are empty. "
                "The program is marked as changed.",
                "%1 不完整：%3 步中只读到 %2 步，缺少的步骤为空。程序已标记为已修改。"};
    case ChainText::Undo: return {"Undo", "撤销"};
    case ChainText::Redo: return {"Redo", "重做"};
    case ChainText::NoReadableNames: return {"it holds no readable valve names", "其中没有可读的气阀名称"};
    case ChainText::SettingsNotText:
        return {"%1 is not a readable settings file; the built-in settings are used",
                "%1 不是可读的设置文件，使用内置设置"};
    case ChainText::ScaledValuesCut:
        // The two largest values named here must stay equal to the ceilings that
        // ChainProgram::changeTotalNeedles cuts to: 2047 for slot counts and 65535 for positions.
        return {"%1 scaled needle counts or positions were larger than a chain file can hold and were set to the "
                "largest value (needle counts 2047, positions 65535).",
                "有%1个按比例换算后的针数或位置超出链条文件能保存的最大值，已改为最大值（针数2047，位置65535）。"};
    case ChainText::OpenSaveQuestion:
        return {"Chain setting file has been modified, need to save before opening another file?",
                "链条配置文件已被修改，打开其他文件前需要保存吗？"};
    case ChainText::DropEmptySteps:
        return {"Remove the %1 empty steps at the end of the program?", "删除程序末尾的%1个空步骤吗？"};
    case ChainText::ActionFileSize:
        return {"the file has %1 bytes; an action module file has exactly %2 bytes",
                "文件大小为%1字节，动作文件应恰好为%2字节"};
    case ChainText::WriteCauseDiskFull:
        return {"the disk is full, or the file is larger than the system allows", "磁盘已满，或文件超过系统允许的大小"};
    case ChainText::WriteCauseNoPermission:
        return {"there is no permission to write in this folder", "没有在此文件夹写入的权限"};
    case ChainText::WriteCauseReadOnly: return {"the disk is read-only", "磁盘为只读"};
    case ChainText::WriteCauseNameTooLong: return {"the file name is too long", "文件名太长"};
    case ChainText::WriteCauseUnknown:
        return {"the disk may be full, read-only or not writable for you, or the name too long",
                "可能磁盘已满、磁盘只读、没有写入权限或文件名太长"};
    case ChainText::SetHolds256:
        return {"A needle-selection set holds 256 needles; needles past 256 cannot be selected.",
                "每组选针资料只能保存256针，第256针以后的针不能选择。"};
    case ChainText::NeedlePast256:
        return {"Needle %1 lies past the 256 needles a selection set holds and cannot be selected.",
                "第%1针超出选针资料能保存的256针，不能选择。"};
    case ChainText::LanguageAfterRestart:
        return {"The interface language is saved; it applies the next time the editor starts.",
                "界面语言已保存，下次启动编辑器时生效。"};
    case ChainText::GuideMissing: return {"The user guide %1 is not there.", "找不到使用说明 %1。"};
    }
    // Reached only by a value outside the enumeration, such as a cast integer. The empty pair then
    // yields an empty QString in either language.
    return {"", ""};
}

QString pick(const Pair& p, bool english)
{
    // The literals are UTF-8 byte strings, the Chinese ones above all, so fromUtf8 is needed.
    // Reading them as Latin-1 would garble every non-ASCII text.
    return QString::fromUtf8(english ? p.english : p.chinese);
}
}

QString ChainMessages::text(ChainText id, bool englishUi)
{
    return pick(pairFor(id), englishUi);
}

QString ChainMessages::badAction(int step) const
{
    // Adds no separator: each fixed piece carries its own spacing, and the Chinese form needs
    // none. The step number passed in is shown as given, so callers pass a 1-based step.
    return text(ChainText::ValidateNo) + QString::number(step) + text(ChainText::ValidateBadAction);
}

QString ChainMessages::badSizeOrSpeed(int step) const
{
    return text(ChainText::ValidateNo) + QString::number(step) + text(ChainText::ValidateBadSizeSpeed);
}

QString ChainMessages::writeFailed(const QString& path, const QString& systemText, bool englishUi)
{
    // The system's text is in English whatever the interface says: the
    // likely cause comes first in the interface language, the system's
    // own words after it for whoever has to dig further.
    auto is = [&](int err) { return systemText == QString::fromLocal8Bit(std::strerror(err)); };
    ChainText cause = ChainText::WriteCauseUnknown;
    // The codes are tested in this order and the first match wins. A full disk, an exceeded quota
    // and a file that is too big all count as one cause.
    if (is(ENOSPC) || is(EDQUOT) || is(EFBIG))
        cause = ChainText::WriteCauseDiskFull;
    else if (is(EACCES) || is(EPERM))
        cause = ChainText::WriteCauseNoPermission;
    else if (is(EROFS))
        cause = ChainText::WriteCauseReadOnly;
    else if (is(ENAMETOOLONG))
        cause = ChainText::WriteCauseNameTooLong;
    // In English the system text goes in ASCII brackets after a space, and in Chinese in
    // full-width brackets. For example, ENOSPC in English gives "Cannot write <path>: the disk is
    // full, or the file is larger than the system allows (<system text>)".
    const QString reason = text(cause, englishUi)
        + (englishUi ? QStringLiteral(" (%1)") : QStringLiteral("（%1）")).arg(systemText);
    // The two-argument arg fills %1 with the path and %2 with the reason in a single pass. A %
    // sign inside the path is therefore not taken as a placeholder.
    return text(ChainText::WriteFailed, englishUi).arg(path, reason);
}

QString ChainMessages::overwriteQuestion(const QString& name) const
{
    // The name is joined directly to the text, whose English and Chinese forms both begin with a
    // space.
    return name + text(ChainText::OverwriteQuestion);
}

QString ChainMessages::sockPartName(int code) const
{
    // The part code is the index into this table, so the rows must stay in code order 0 ... 19.
    static const Pair names[] = {
        {"Reset", "开始"},
        {"Start", "起口"},
        {"Inside", "里口"},
        {"Elastic", "橡筋"},
        {"Weave Elastic", "编织橡筋"},
        {"Welt", "扎口"},
        {"Leg", "袜筒"},
        {"Weave Leg", "编辑袜筒"},
        {"Heel Upper Picker", "袜跟挑针"},
        {"Heel Down Picker", "袜跟掀针"},
        {"Sole Start", "袜底开始"},
        {"Weave Sol", "编织袜底"},
        {"Cross Bridge", "过桥"},
        {"Toe Upper Picker", "袜头挑针"},
        {"Toe Down Picker", "袜头掀针"},
        {"Linking", "机头线"},
        {"Heel", "封口"},
        {"End", "结束"},
        {"Quick Reset", "快速复位"},
        {"Immediately Reset", "立即复位"},
    };
    // std::size bounds the code, so adding a row widens the accepted range. Negative codes and
    // codes from 20 up give an empty string.
    if (code < 0 || code >= int(std::size(names)))
        return QString();
    return pick(names[code], m_english);
}

QString ChainMessages::rotationName(int rotation) const
{
    // This table and the similar ones below bound the index with a literal count. That count must
    // stay equal to the table's length.
    static const Pair names[] = {{"Forward", "正转"}, {"Upper picker", "挑针"}, {"Down Picker", "掀针"}};
    return rotation >= 0 && rotation < 3 ? pick(names[rotation], m_english) : QString();
}

QString ChainMessages::selectionName(int mode) const
{
    static const Pair names[] = {{"JAC", "选针资料"}, {"Pattern", "有花型"}, {"All Back", "全退"}, {"All IN", "全进"}};
    return mode >= 0 && mode < 4 ? pick(names[mode], m_english) : QString();
}

QString ChainMessages::circulationName(int mode) const
{
    static const Pair names[] = {{"Not Use", "不使用"}, {"Begin", "开始"}, {"End", "结束"}};
    return mode >= 0 && mode < 3 ? pick(names[mode], m_english) : QString();
}

QString ChainMessages::fanDoorName(int v) const
{
    static const Pair names[] = {{"ALL", "全位"}, {"Half", "半位"}};
    return v >= 0 && v < 2 ? pick(names[v], m_english) : QString();
}

QString ChainMessages::yarnSlotName(int index)
{
    // Static and the same in both languages, since the slot names are abbreviations. Index 14
    // holds an empty name, so it gives the same empty string as an index outside 0 ... 14.
    static const char* names[] = {"1C", "2C", "3C", "4C", "5C", "6C", "7C", "DP(R)",
                                  "DP(L)", "PP(R)", "PP(L)", "PH1", "PH2", "PH3", ""};
    return index >= 0 && index < 15 ? QString::fromLatin1(names[index]) : QString();
}

QString ChainMessages::mainSlotName(int index) const
{
    // Slots 0 ... 8 are numbered main feeders named with a prefix and index + 1, e.g. index 0
    // gives "MM-1" in English. Slots 9 ... 11 come from the table below at index - 9, e.g. 10
    // gives "Ela".
    if (index >= 0 && index < 9)
        return (m_english ? QStringLiteral("MM-") : QString::fromUtf8("主嘴-")) + QString::number(index + 1);
    static const Pair names[] = {{"MD", "蝴蝶门"}, {"Ela", "橡筋"}, {"Ela2", "橡筋2"}};
    return index >= 9 && index < 12 ? pick(names[index - 9], m_english) : QString();
}

QString ChainMessages::densityTableName(int table) const
{
    static const Pair names[] = {{"Needle Density", "针筒密度"}, {"Edge Density", "棱角密度"}, {"Elastic Speed", "橡筋速度"}};
    return table >= 0 && table < 3 ? pick(names[table], m_english) : QString();
}

QStringList ChainMessages::valveParameterHeadings() const
{
    // The four headings are returned in grid column order in either language.
    if (m_english)
        return {QStringLiteral("NO."), QStringLiteral("Air Name"), QStringLiteral("State"), QStringLiteral("Angle")};
    return {QString::fromUtf8("序号"), QString::fromUtf8("气阀名称"), QString::fromUtf8("状态"), QString::fromUtf8("角度")};
}
