-- right: TfmKAgent modify
-- A contact person of partner :kaid; the person dialog names no jobtype, which
-- leaves the stored one.
update agentpersons
set name = :name, phone = :phone, email = :email, notes = :notes, post = :post,
    jobtype = coalesce(:jobtype, jobtype)
where personid = :personid and kaid = :kaid
