/*
 * Settings dialog: three spin boxes and an auto-scale box on a grid, a read-only path field filled
 * by a folder prompt, and hidden autosave and grid widgets that still carry values. setValues
 * loads a ParaSetValues into the widgets and values() reads them back, so callers load before exec
 * and read after accept. OK goes through tryAccept, which runs the static validate and keeps the
 * dialog open when it returns a message.
 */
#include "untParaSet.h"

#include "common/Prompts.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternLimits.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TParaSet::TParaSet(bool english, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_english(english)
{
    setObjectName(QStringLiteral("ParaSet"));
    setWindowTitle(english ? QStringLiteral("Parameter Options") : QStringLiteral("参数设置"));
    // Picks the English or Chinese text by the constructor flag; both literals are read as UTF-8.
    auto tr2 = [english](const char* en, const char* zh) {
        return english ? QString::fromUtf8(en) : QString::fromUtf8(zh);
    };

    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The range also clamps later setValues calls, e.g. a mainColorIndex of 300 reads back as 255.
    auto spin = [this](const char* name, int lo, int hi, int step) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        s->setSingleStep(step);
        return s;
    };
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_width = spin("edtWidth", PatternLimits::MinSize, PatternLimits::MaxSize, 10);
    m_height = spin("edtHeight", PatternLimits::MinSize, PatternLimits::MaxSize, 10);
    m_mainColor = spin("edtMainColor", 0, 255, 1);
    grid->addWidget(label("Label1", tr2("Image Width", "花型宽度:")), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(label("Label2", tr2("Image Height", "花型高度:")), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(label("Label3", tr2("Select Color", "框选色:")), 2, 0);
    grid->addWidget(m_mainColor, 2, 1);
    m_autoScale = new QCheckBox(tr2("Auto Scale", "自动缩放"), this);
    m_autoScale->setObjectName(QStringLiteral("ckbScale"));
    grid->addWidget(m_autoScale, 3, 1);

    grid->addWidget(label("Label4", tr2("Save Path", "保存路径：")), 4, 0);
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("edtPath"));
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(220);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TParaSet::browseFolder);
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    grid->addLayout(pathRow, 4, 1);

    // Autosave and grid are stored with the other settings but not shown.
    m_autoSave = new QCheckBox(tr2("Auto Save", "自动保存"), this);
    m_autoSave->setObjectName(QStringLiteral("ckbAutoSave"));
    // With range 1..100, a loaded saveMinutes of 0 or less reads back as 1.
    m_minutes = spin("edtSaveTime", 1, 100, 1);
    m_grid = new QCheckBox(tr2("Show Grid", "显示网格"), this);
    m_grid->setObjectName(QStringLiteral("ckbGrid"));
    // Hidden widgets still round-trip: values() returns what setValues loaded, so these settings
    // pass through unchanged.
    m_autoSave->hide();
    m_minutes->hide();
    m_grid->hide();
    lay->addLayout(grid);

    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(tr2("OK", "确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = box->addButton(tr2("Cancel", "取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // OK goes to tryAccept rather than accept so invalid values keep the dialog open; Cancel
    // rejects directly.
    connect(box, &QDialogButtonBox::accepted, this, &TParaSet::tryAccept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

void TParaSet::setValues(const ParaSetValues& v)
{
    m_width->setValue(v.width);
    m_height->setValue(v.height);
    m_mainColor->setValue(v.mainColorIndex);
    m_autoScale->setChecked(v.autoScale);
    m_path->setText(v.savePath);
    m_autoSave->setChecked(v.autoSave);
    m_minutes->setValue(v.saveMinutes);
    m_grid->setChecked(v.gridOn);
}

ParaSetValues TParaSet::values() const
{
    ParaSetValues v;
    v.width = m_width->value();
    v.height = m_height->value();
    v.mainColorIndex = m_mainColor->value();
    v.autoScale = m_autoScale->isChecked();
    v.savePath = m_path->text();
    v.autoSave = m_autoSave->isChecked();
    v.saveMinutes = m_minutes->value();
    v.gridOn = m_grid->isChecked();
    return v;
}

// Checks width, then height, then save time, and returns only the first failure. A bad width wins
// even if the height is also bad. The save time is checked only with autosave on. Messages are
// Chinese in either language mode.
QString TParaSet::validate(const ParaSetValues& v)
{
    if (v.width < PatternLimits::MinSize || v.width > PatternLimits::MaxSize)
        return QStringLiteral("花型宽度输入有误，请检查！");
    if (v.height < PatternLimits::MinSize || v.height > PatternLimits::MaxSize)
        return QStringLiteral("花型高度输入有误，请检查！");
    if (v.autoSave && v.saveMinutes < 0)
        return QStringLiteral("保存时间输入有误，请检查！");
    return QString();
}

void TParaSet::browseFolder()
{
    // The prompt starts at the current path; an empty result leaves the field as it was.
    const QString dir = m_prompts.folderName(m_english ? QStringLiteral("Select folder") : QStringLiteral("请指定文件夹"),
                                             m_path->text());
    if (!dir.isEmpty())
        m_path->setText(dir);   // shown only; patterns keep their own folder
}

void TParaSet::tryAccept()
{
    // Validates what the widgets hold now, and the spin box ranges have already clamped those
    // values.
    const QString err = validate(values());
    if (!err.isEmpty()) {
        // The caption uses the non-English message even in English mode.
        m_prompts.message(PaintText(PaintMsg::CaptionError, false), err, Prompts::Icon::Error);
        return;
    }
    accept();
}
