-- right: admin
select xmlpass, xmlseckey from webshops where id = :id
