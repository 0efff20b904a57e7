-- right: TfmKAgent insert
-- A contact person of a partner; jobtype 0 director, 1 chief accountant.
insert into agentpersons (personid, kaid, name, phone, email, notes, post, jobtype)
values (:personid, :kaid, :name, :phone, :email, :notes, :post, :jobtype)
