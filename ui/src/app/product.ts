// The product descriptor, fixed at build time.
//
//   <p>{productDescriptor.name} · {productDescriptor.descriptor}</p>

export const productDescriptor = {
  name: 'Quillary',
  descriptor: 'Clinical documentation',
  slug: 'quillary',
  version: '1.0.0',
} as const;

/** The maker, as the help page's About section names it. */
export const maker = {
  name: 'Orvane',
  place: 'Portland, Oregon',
  support: 'support@orvane.example',
} as const;
