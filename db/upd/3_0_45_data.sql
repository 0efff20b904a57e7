/* The kept stock of every place with open batches, and the kept price rules,
   worked out from the database's batches and rules. */

execute procedure sp_wmat_stock_fill;

execute procedure sp_mat_rules_keep_all;
