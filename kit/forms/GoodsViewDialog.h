#pragma once

// A dialog that shows one goods item across documents (the movement history,
// the reservations), as ShowGoodsViewByClass opens it by its class name.
class IGoodsViewDialog
{
public:
    virtual ~IGoodsViewDialog() = default;

    // The warehouse whose documents it shows (0: every one); set before setid.
    virtual void SetFilterWID(int wid) = 0;
};
