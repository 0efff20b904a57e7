#pragma once

class IPickCaller;

// What the navigation window asks of the frames that need more of it than
// the list frame base offers. A frame implements the interface beside
// TdnBaseFrame; the window finds it with dynamic_cast.

// A frame whose answer to a picker is more than its current id: the stock
// view (its pick result or its pick list), and the goods and services lists
// opened for a document (their pick lists).
class IPickAnswerFrame
{
public:
    virtual ~IPickAnswerFrame() = default;
    // Whether the frame decides when Select is enabled (the stock view picking
    // one item: while the item has a free quantity); otherwise Select needs a
    // current id above 0.
    virtual bool HasOwnSelectRule() const = 0;
    virtual bool CanSelect() const = 0;
    // Sends `caller` the frame's answer and answers true while the frame
    // still exists, so that the opener reads the pick list during the call;
    // false when the frame answers with its current id like any other.
    virtual bool SendPickAnswer(IPickCaller *caller, int frameKind) = 0;
};

// The stock view, which shows what the tree's stock modes and the selected
// warehouse choose.
class IStockTreeFrame
{
public:
    virtual ~IStockTreeFrame() = default;
    virtual void SetByWarehouse(bool byWarehouse) = 0;
    virtual void SetGroupsUnderWarehouses(bool shown) = 0;
    virtual void SetWarehouseID(int wid) = 0;
};
