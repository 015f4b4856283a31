/*
 * Each ShellRig gives a test its own program folder. It points AppPaths at a temporary directory
 * and writes any config.ini there before the shell reads it. It then builds the context and shell
 * and runs config loading, folder creation and document setup, in that order.
 */
#include "AppTestSupport.h"

#include <QFile>

ShellRig::ShellRig(const QString& configText)
{
    EnsureApplication();
    AppPaths::setAppPathOverride(dir.path());
    if (!configText.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("config.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write(configText.toUtf8());
    }
    ctx = MakePaintContext(&prompts, dir.path());
    shell = std::make_unique<PaintShell>(*ctx, prompts, dialogs, dir.path());
    shell->LoadConfig();
    shell->CreateFolders();
    shell->InitDocumentState();
}

ShellRig::~ShellRig()
{
    // Torn down in reverse order before the path override is cleared.
    shell.reset();
    ctx.reset();
    AppPaths::setAppPathOverride(QString());
}

void ShellRig::newPattern(int w, int h, int machine)
{
    dialogs.newPattern.push_back(PaintDialogs::NewPattern{w, h, machine});
    shell->acNewExecute();
}
