#pragma once
// Small shared types of the drawing engine: a rectangle of cells with
// explicit bounds (the convention, exclusive or inclusive right/bottom, is
// stated by each operation) and the error raised for programming errors.
#include <QPoint>
#include <QString>

#include <stdexcept>

struct TCellRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TCellRect() = default;
    constexpr TCellRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool operator==(const TCellRect&) const = default;
};

// Raised for misuse of the drawing classes (an index out of range, too many points).
class EDrawError : public std::runtime_error {
public:
    explicit EDrawError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};
