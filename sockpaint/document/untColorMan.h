#pragma once
// Protected and transparent colour sets. Drawing asks per pixel, so both are
// plain 256-entry lookup tables (ProtectedTable()/TransparentTable() give the
// raw arrays for inner loops).
#include <array>
#include <cstdint>

class TColorManager {
public:
    TColorManager() = default;

    void AddProtected(uint8_t i);
    void RemoveProtected(uint8_t i);
    bool IsProtected(uint8_t i) const { return m_protected[i]; }
    void ClearProtected();
    void ProtectAllExcept(uint8_t i);
    void ProtectAllExcept(uint8_t i, uint8_t j);
    void ProtectOnly(uint8_t i, uint8_t j);
    int ProtectedCount() const { return m_protectedCount; }

    void AddTransparent(uint8_t i);
    void RemoveTransparent(uint8_t i);
    bool IsTransparent(uint8_t i) const { return m_transparent[i]; }
    void ClearTransparent();
    void TransparentAllExcept(uint8_t i);
    int TransparentCount() const { return m_transparentCount; }

    const std::array<bool, 256>& ProtectedTable() const { return m_protected; }
    const std::array<bool, 256>& TransparentTable() const { return m_transparent; }

private:
    std::array<bool, 256> m_protected{};
    std::array<bool, 256> m_transparent{};
    int m_protectedCount = 0;
    int m_transparentCount = 0;
};
