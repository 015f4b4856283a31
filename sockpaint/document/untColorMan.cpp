/*
 * Keeps two 256-entry flag tables, one for protected and one for transparent colour indices, each
 * paired with a count. The count is updated alongside the flags, so it can be read without
 * scanning the table. The bulk setters write the count directly: 255 or 253 for the AllExcept
 * forms and 2 for ProtectOnly.
 */
#include "untColorMan.h"

void TColorManager::AddProtected(uint8_t i)
{
    // Add and Remove change the count only when the flag actually flips, so repeated calls leave
    // it unchanged.
    if (!m_protected[i]) {
        m_protected[i] = true;
        ++m_protectedCount;
    }
}

void TColorManager::RemoveProtected(uint8_t i)
{
    if (m_protected[i]) {
        m_protected[i] = false;
        --m_protectedCount;
    }
}

void TColorManager::ClearProtected()
{
    m_protected.fill(false);
    m_protectedCount = 0;
}

void TColorManager::ProtectAllExcept(uint8_t i)
{
    m_protected.fill(true);
    m_protected[i] = false;
    m_protectedCount = 255;
}

void TColorManager::ProtectAllExcept(uint8_t i, uint8_t j)
{
    m_protected.fill(true);
    m_protected[i] = false;
    m_protected[j] = false;
    m_protectedCount = 253;
}

void TColorManager::ProtectOnly(uint8_t i, uint8_t j)
{
    m_protected.fill(false);
    m_protected[i] = true;
    m_protected[j] = true;
    m_protectedCount = 2;
}

void TColorManager::AddTransparent(uint8_t i)
{
    if (!m_transparent[i]) {
        m_transparent[i] = true;
        ++m_transparentCount;
    }
}

void TColorManager::RemoveTransparent(uint8_t i)
{
    if (m_transparent[i]) {
        m_transparent[i] = false;
        --m_transparentCount;
    }
}

void TColorManager::ClearTransparent()
{
    m_transparent.fill(false);
    m_transparentCount = 0;
}

void TColorManager::TransparentAllExcept(uint8_t i)
{
    m_transparent.fill(true);
    m_transparent[i] = false;
    m_transparentCount = 255;
}
