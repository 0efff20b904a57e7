-- right: TfmWMat modify
-- Rebuilds the kept stock figures of goods :matid from its stock turns. The
-- figures do not depend on a date: :ondate is not read.
execute procedure sp_wmat_recalc_mat(:matid)
