-- right: TfmMaterials view
-- How many documents and other records name goods item :matid.
select refcount from sp_mat_refcount(:matid)
