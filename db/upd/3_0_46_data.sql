/* Every place that had a batch before its kept stock named them all gets its row. */
execute procedure sp_wmat_stock_fill;
