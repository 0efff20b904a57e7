/*
 * Declares the country list, which adds just a constructor to RefBookList.
 */
#pragma once

#include "refbooks/frames/RefBookList.h"

// The countries.
class TfmCountries : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmCountries(QWidget *parent = nullptr);
};
