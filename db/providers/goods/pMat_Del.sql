-- right: TfmMaterials delete
-- Deletes goods item :matid with its pictures and web-shop values in one
-- statement; the database refuses it while anything else names the item.
execute procedure sp_mat_del(:matid)
