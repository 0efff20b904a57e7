-- right: TfmMaterials modify
-- Archives goods item :matid (:archived 1) unless it has stock, or takes it
-- out of the archive (0); answers the stock that kept it as it was, else 0.
select remain from sp_mat_archive(:matid, :archived)
